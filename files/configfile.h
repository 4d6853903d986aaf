#pragma once

#include "model/textfile.h"

#include <QString>

class FormModel;
class Messages;
class KeystrokeSelection;
struct FormState;

// Configuration files (*.hwg): 47 lines, one form field a line, in a fixed order.
class ConfigFiles {
public:
    ConfigFiles(FormModel& model, Messages& messages, FormState& state,
                KeystrokeSelection& keystrokes)
        : model_(model), messages_(messages), state_(state), keystrokes_(keystrokes) {}

    void connectHandlers();

    // File > Save: "Default.hwg" in the current directory, no dialog.
    void save();
    // File > Save As...: the file dialog, then the file chosen.
    void saveAs();
    // File > Open...: the file dialog, then loadConfigData.
    void open();

    // Reads a configuration file into the form, field by field in file order (each field's
    // handler runs as for an edit). A file that cannot be read, or has fewer than 47
    // lines, changes nothing: a message names the file and the problem, and the result is
    // false.
    bool loadConfigData(const QString& path);
    // The same with the file's first lines already read (textfile::readLines): a command that
    // took the file strictly loads what it took, without reading the file again.
    bool loadConfigLines(const QString& path, const textfile::Lines& file);

    static QString defaultFileName() { return QStringLiteral("Default.hwg"); }
    static QString fileFilter() { return QStringLiteral("All Files (*.hwg)"); }

    // Whether tormelinctl takes the file: stricter than a load, which makes the most of what
    // a line holds, it takes a file only when every line holds exactly what its rule takes as
    // written, so that nothing reaches a reader that the file does not say. Gives why not (the
    // line, its field, the text found and what the line takes), or the empty text. A file
    // taken leaves its 47 lines in `taken` when given.
    static QString strictRefusal(const QString& path, textfile::Lines* taken = nullptr);
    // Why line `index` (0 to 46) is not as its rule takes it; empty when it is.
    static QString lineRefusal(int index, const QByteArray& line);
    // A configuration file is far smaller than these: the strict reading refuses anything larger
    // before it reads a line.
    static constexpr qint64 kStrictMaxSize = 64 * 1024;
    static constexpr qsizetype kMaxLineLength = 1024;

    // The 47 lines File > Save writes now, each ending CR LF; the form is prepared as Save
    // prepares it.
    QByteArray savedText();
    // The name of the control that line `index` (0 to 46) of a file holds.
    static QString lineField(int index);
    static int lineCount();

private:
    // Writes text, the form's 47 lines, to path. The file is replaced only once every byte is
    // written: a save that fails leaves the earlier file as it was, and says so.
    void saveTo(const QString& path, const QByteArray& text);

    FormModel& model_;
    Messages& messages_;
    FormState& state_;
    KeystrokeSelection& keystrokes_;
};
