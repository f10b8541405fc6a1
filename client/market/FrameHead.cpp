#include "client/market/FrameHead.h"

#include "client/shell/CClientApp.h"
#include "client/shell/ScreenFrame.h"
#include "client/shell/ScreenManager.h"
#include "client/shell/frame/LayoutBytes.h"

#include <QMdiSubWindow>

void SaveFrameHead(const ScreenFrame& frame, uint8_t* b)
{
    PutRectLE(b, frame.FrameRect());
    PutInt32LE(b + 16, frame.GetWindowSerial());
    PutInt32LE(b + 20, frame.GetLinkID());
}

bool LoadFrameHead(ScreenFrame& frame, const uint8_t* b, int length)
{
    if (length < kFrameHeadBytes)
        return false;
    const QRect rect = GetRectLE(b);
    if (IsPlausibleFrameRect(rect))
        frame.SubWindow()->setGeometry(rect);
    frame.SetWindowSerial(GetInt32LE(b + 16));
    if (ScreenManager* screens = theApp.Screens())
        screens->SeenWindowSerial(frame.GetWindowSerial());
    frame.SetLinkID(GetInt32LE(b + 20));
    return true;
}
