// The SDL2 host: a real window, keyboard, sound device and clock.
