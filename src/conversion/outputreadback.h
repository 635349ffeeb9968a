#pragma once

#include <QString>

class QIODevice;

// Reading a just-written output's length and streams from its own headers, so that an output
// whose structure is plain can be checked without starting the encoder again. Only a few headers
// are read (never the whole file, never more than a few MB) and nothing is written. Whatever is
// not fully understood is "not read": the caller then asks the encoder, so a doubt here never
// turns into a verdict.
//
// Understood: ISO base media (.mp4, .m4a, .mov, .3gp), Matroska and WebM, MP3 with a Xing or
// Info header, WAV with PCM samples, FLAC.
struct OutputReadback
{
    bool read = false; // false: nothing below may be used
    double lengthSec = 0; // > 0 when read
    // A stream of moving pictures; a cover picture kept as a tag or an attachment is none.
    bool video = false;
};

OutputReadback ReadBackOutput(const QString &path);
// The same from an open, random-access device (a sequential one is never read).
OutputReadback ReadBackOutput(QIODevice &device);

// The one change made to an output once written: a Matroska file's video tracks lose their
// default frame duration. The encoder declares a copied picture's average rate as its frame
// duration, which for a picture of varying rate is untrue: a reader takes it for the rate and then
// finds frames closer together than it allows. The element is blanked in place (same size), so
// nothing else moves. False when the file is not such a file or had none.
bool ClearVideoFrameDuration(const QString &path);
bool ClearVideoFrameDuration(QIODevice &device); // open for reading and writing
