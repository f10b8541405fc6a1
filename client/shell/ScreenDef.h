#pragma once

// What the screen commands and the layout files know of each screen: its frame
// class, resource id, layout kind, how many may be open, how an open one is brought
// forward, its caption, size and action-log texts, and the form of its layout blob.

enum class ScreenInstances
{
    Single,    // one, kept in its slot and brought forward when open
    Counted,   // several, up to a limit
    EveryTime, // a new frame on each command
    Ticker,    // one of a row of ticker slots
    Section,   // one per market-watch section
};

enum class ScreenBring
{
    ActivateWindow, // the frame's own activation (its detached twin when detached)
    MdiActivate,
    MdiActivateRestore,
};

enum class ScreenCaption
{
    None,
    Titled,      // caption and title become the key's language text
    Caption,     // the window text becomes the key's language text
    TitledOnNew, // titled only when newly made
    CaptionOnNew,
};

enum class ScreenRight
{
    None,
    Manager,             // the Manager menu: not for plain traders
    MasterAdmin,         // administrators at firm level
    NotTraderNorBranch,  // not a plain trader, and a manager only at firm level
};

// The layout blob of the frame.
enum class LayoutBlob
{
    None,
    Standard,  // rectangle, window serial, link id, detach part
    Account,   // rectangle, two column-width lists, tab, link id, detach part
    Basket,    // rectangle, window serial
    ShortHand, // rectangle, confirmation byte
    RiskCtrl,  // rectangle, int32 0, link id
    Manager,   // the view's part (the rectangle while the view is empty), link id, detach part
    Own,       // the screen's frame class writes and reads its own blob
};

struct ScreenDef
{
    const char* frameClass;
    const char* name; // the frame's title and window text; what the empty view shows
    int command;      // 0 when no command opens it
    int resourceId;
    int layoutKind;   // 0 when never written
    ScreenInstances instances;
    ScreenBring bring;
    ScreenCaption caption;
    const char* captionKey;
    ScreenRight right;
    bool listed;      // joins the frame list
    bool serial;      // gets a new window serial when opened by its command
    bool detachable;
    int width;        // 0: the MDI area's default size
    int height;
    int x;            // fixed position when width > 0 and x >= 0
    int y;
    LayoutBlob blob;
    const char* openText;  // action-log texts, level 0; null when none
    const char* closeText;
    const char* detachText;
    const char* attachText;
};

// Every screen, in the table's order.
const ScreenDef* ScreenDefs(int& count);
const ScreenDef* FindScreenByClass(const char* frameClass);
const ScreenDef* FindScreenByCommand(int command);
const ScreenDef* FindScreenByKind(int kind);
