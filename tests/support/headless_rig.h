// Set-up shared by the tests that run frames headless.
#pragma once

// Starts the platform (once; later calls find it started) and makes the
// 896 x 504 draw picture when there is none yet, and with copy_screen also
// the copy picture that screenshots draw into.
void StartHeadlessScreens(bool copy_screen = false);

// The default key and pad button of every function, as a start without
// option files leaves them.
void SetDefaultControls();
// Every option field zero (no sound, no music, no screenshots numbered yet),
// then the default controls.
void ResetSettings();
