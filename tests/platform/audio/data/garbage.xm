This is not a sound file, only some text that pretends to be one.
