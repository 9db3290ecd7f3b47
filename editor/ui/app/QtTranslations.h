// Qt's own texts (the Yes/No and Save/Discard/Cancel buttons, the file
// dialogs) in the editor's language.
#pragma once

class QCoreApplication;

// The editor speaks the language of its string table, German as shipped,
// whatever the user's locale says: Qt's buttons follow the program, so that
// no English "Cancel" stands beside German labels. Loads Qt's translation
// catalogue for German (Debian: qt6-translations-l10n) into `app`; false
// when it is not installed, and Qt's texts stay English.
bool InstallQtTranslations(QCoreApplication& app);
