#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// How a run keeps its outputs trustworthy: the encoder writes into a temporary file beside the
// output, and only a checked result is renamed to the output's name; names already used in the
// run, and every task's input, are kept free of outputs.

// The names one run must not write to: the input of every task in the list, and each output the
// run has produced so far. A file that existed before the run is none of these; whether it may be
// replaced is the user's overwrite choice.
class TRunOutputNames
{
public:
    explicit TRunOutputNames(const QStringList &inputs);

    bool Taken(const QString &path) const;
    // Marks an output as written by this run.
    void Add(const QString &path);

private:
    QSet<QString> m_names;
};

// A token that differs from run to run (and from program to program), for the temporary names:
// six lower-case letters and digits, at least one of each.
QString NewRunToken();

// The temporary file the encoder writes for `outputPath`: in the same folder, ending with the
// output's own extension so that the encoder picks the same format, with ".unfinished-<token>"
// before it so that a user sees what it is: "clip.mp4" gives "clip.unfinished-<token>.mp4". A
// name already on disk (however unlikely) gets a counter, so a leftover is never reused. Where
// the output's name would grow past the 255 bytes a file name may have, its part before the mark
// is shortened (at a character's end) so that the temporary name fits too.
QString TemporaryOutputPath(const QString &outputPath, const QString &runToken);

// True for a name TemporaryOutputPath() gives: such a file is never an output.
bool IsTemporaryOutputName(const QString &fileName);

// Moves the finished temporary file to its output name in one rename. With `replace`, a file of
// that name is replaced; without it, an existing file is kept and the move fails. On failure
// `error` says why and the temporary file is still there.
bool CommitOutput(const QString &temporaryPath, const QString &outputPath, bool replace,
                  QString &error);

// Removes the temporary file of an unfinished task, if there is one.
void DiscardOutput(const QString &temporaryPath);
