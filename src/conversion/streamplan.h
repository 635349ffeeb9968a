#pragma once

#include <QString>

struct TMediaInfo;

// Which of an input's streams go into the output, and how, for containers of each type.
struct TStreamPlan
{
    // Stream choices and their codecs, to follow the profile's arguments on the command line;
    // empty where the encoder's own choice is already right (one picture, one sound, nothing
    // else), so an ordinary file is converted exactly as the profile alone says.
    QString arguments;
    // What the output leaves out and why, for the task's tooltip, such as "2 subtitle streams
    // were not kept: AVI cannot hold them."; empty when everything is kept.
    QString note;
    // Why the task cannot be done with this profile at all (streams that a copying profile
    // would have to put into a container that cannot hold them); the encoder is then not run.
    QString refusal;
    int subtitles = 0; // subtitle streams the output keeps
    bool copiesVideo = false; // a picture stream is kept as it is
    // A picture of varying frame rate is copied into Matroska, which would declare its average
    // rate as its frame duration: the output's is to be cleared (ClearVideoFrameDuration).
    bool clearFrameDuration = false;
};

// The plan for converting the input `info` describes with `profileArguments` into a file of the
// type `profileExt` (".mp4"):
// - the first picture stream, never a cover picture, unless the profile disables video or the
//   type holds sound only; a copying profile keeps every picture stream;
// - every audio track in its order (language and other tags come along), or the default one
//   where the type holds a single track;
// - subtitles where the type can hold them: MP4 and MOV as mov_text, WebM as WebVTT, MKV as
//   they are (text ones it cannot take as SRT), VOB its own picture subtitles;
// - a cover picture in the sound types that carry one (MP3, M4A, FLAC).
// A type without a sound-only input's picture (the report told nothing) still gets no video.
TStreamPlan PlanStreams(const TMediaInfo &info, const QString &profileArguments,
                        const QString &profileExt);

// Why the task's clip cannot be made with the plan, before the encoder starts; empty when it can.
// Pictures kept as they are can only begin at a key frame, so a clip of them that starts inside
// the file would begin before its start (or, where the type hides the frames before it, with
// frames that cannot be shown).
QString ClipRefusal(const TStreamPlan &plan, bool clipStarts);

// Types that hold sound only, whatever the profile's switches say.
bool IsSoundOnlyType(const QString &profileExt);
