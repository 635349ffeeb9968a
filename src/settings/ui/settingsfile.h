#pragma once

#include <QString>

#include <functional>

class QWidget;
class TNewInifile;

// What a failed write-back means to the user. After a pure read the file on disk is still what
// was read, so nothing is lost and nothing is said; after a change the change is lost and the
// user is told.
enum class WriteBack { Quiet, Report };

// One operation on a settings file: opens its store, lets `use` read and write, and writes the
// file back. A file that cannot be read is reported once with the store's message, and so is one
// that cannot be written when `use` changed its lines and `writeBack` is WriteBack::Report; the
// program goes on. A write-back that fails after `use` changed no line loses nothing: it is
// never reported and counts as success. A file that does not hold text (UTF-16, bytes that are
// not text) is neither read nor written: `use` gets a store that holds nothing (every read gives
// its default, every write goes nowhere), the user is told once in the program's life (when
// `owner` is visible, so the first call with a hidden owner says nothing) and the call counts as
// success, the user knowing that changes are not saved there. Returns whether nothing was lost.
bool UseSettingsFile(QWidget *owner, const QString &path,
                     const std::function<void(TNewInifile &)> &use, WriteBack writeBack);

// Tells the user, once in the program's life and through `owner` when it is visible, that the
// settings file at `path` does not hold text (SettingsNotTextMessage); a hidden owner tells
// nothing yet.
void TellSettingsNotText(QWidget *owner, const QString &path);

// The error box for a settings file: the message, the application's title, an error icon.
void ReportFileError(QWidget *owner, const QString &message);
