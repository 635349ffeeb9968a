#pragma once

#include <QPixmap>

// The icons of our message boxes and balloon tips, in the skin's colours instead of the
// toolkit's stock pictures: a disc (a triangle for a warning) with a white mark.
enum class MessageMark { Information, Question, Warning, Error };

QPixmap MessageIconPicture(MessageMark mark, int size);
