#pragma once

#include <QString>

#include <cstdint>

class QWidget;

// What a view asks of the frame it sits in. The values are the frames' message
// numbers (user messages 100 to 105); a view sends one with SendFrameMessage, or posts
// it with PostFrameMessage to have it run after the current event.
enum class FrameMessage : int
{
    LinkSymbol = 0x0400 + 100,     // text: symbol; param: the view's flag
    LinkAccount = 0x0400 + 101,    // param: account id
    Subscribe = 0x0400 + 102,      // text: symbol; param: quote kind
    Unsubscribe = 0x0400 + 103,    // text: symbol; param: quote kind
    UnsubscribeAll = 0x0400 + 104, // -
    Caption = 0x0400 + 105,        // text: caption
};

// The message's answer from the nearest frame holding `view` (the view itself when
// it is one); 0 when no frame holds it.
int SendFrameMessage(QWidget* view, FrameMessage message, const QString& text = {}, int64_t param = 0);
// The same, run from the event loop; dropped when the view is gone by then.
void PostFrameMessage(QWidget* view, FrameMessage message, const QString& text = {}, int64_t param = 0);
