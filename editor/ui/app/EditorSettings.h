#pragma once

// The editor's settings (remembered game folder, recent files) live in the
// user's configuration folder as "tessaro/tessaro.conf". Earlier versions
// kept them in "Local AppWizard-Generated Applications/Tessaro.conf"; that
// file is read once, when the new one is still empty, so nothing
// remembered is lost.

class QSettings;

// Copies every key of `old` into `settings` when `settings` holds none yet;
// true when something was taken over.
bool TakeOverOldSettings(QSettings& settings, const QSettings& old);
