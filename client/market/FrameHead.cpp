/*
 * Moves a frame's place and identity to and from a fixed 24-byte block: rectangle at 0, serial at
 * 16, link at 20. The writers take no length, so their buffer must have room for all of it.
 */
#include "client/market/FrameHead.h"

#include "client/shell/CClientApp.h"
#include "client/shell/ScreenFrame.h"
#include "client/shell/ScreenManager.h"
#include "client/shell/frame/LayoutBytes.h"

#include <QMdiSubWindow>

std::optional<FrameHeadRecord> ReadFrameHead(const uint8_t* b, int length)
{
    if (length < kFrameHeadBytes)
        return std::nullopt;
    return FrameHeadRecord{GetRectLE(b), GetInt32LE(b + 16), GetInt32LE(b + 20)};
}

void WriteFrameHead(const FrameHeadRecord& head, uint8_t* b)
{
    PutRectLE(b, head.rect);
    PutInt32LE(b + 16, head.serial);
    PutInt32LE(b + 20, head.link);
}

void SaveFrameHead(const ScreenFrame& frame, uint8_t* b)
{
    WriteFrameHead({frame.FrameRect(), frame.GetWindowSerial(), frame.GetLinkID()}, b);
}

bool LoadFrameHead(ScreenFrame& frame, const uint8_t* b, int length)
{
    const std::optional<FrameHeadRecord> head = ReadFrameHead(b, length);
    if (!head)
        return false;
    frame.PlaceFromLayout(head->rect);
    frame.SetWindowSerial(head->serial);
    // The serial is read back from the frame, so the counter learns the value the frame really
    // holds.
    if (ScreenManager* screens = theApp.Screens())
        screens->SeenWindowSerial(frame.GetWindowSerial());
    frame.SetLinkID(head->link);
    return true;
}
