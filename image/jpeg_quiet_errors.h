// JPGQuietErrors: libjpeg's standard error manager, made quiet. Every JPEG decoder of the project
// starts from it, so that the library's warnings ("Premature end of JPEG file", "Corrupt JPEG
// data: ...") and trace messages never reach a player's stderr: a damaged picture is reported by
// whoever decodes it, in its own box or finding. Nothing else changes: emit_message still counts
// the warnings in num_warnings and leaves the last one in msg_code, format_message still gives
// the text of a message, and error_exit, which every decoder replaces with its own way back, is
// still called for errors.
#pragma once

// Declared here, not included: jpeglib.h goes after the Windows types where both are used.
struct jpeg_error_mgr;

// Fills `manager` as jpeg_std_error does, without printing; returns it, for cinfo.err.
jpeg_error_mgr* JPGQuietErrors(jpeg_error_mgr* manager);
