// ALSA's library writes its own error lines to standard error (a machine without a sound card
// gets eight of them when SDL looks for an output). They are diagnostics: the game says the
// same with --verbose ("audio: ...").
#pragma once

/// Routes libasound's error lines to nowhere for the life of the process, when the library is
/// there (SDL loads it at run time; so is it reached here, without linking it).
void silenceAlsaMessages();
