#pragma once

// The commands of a frame's caption menus: the link colours (WindowLink pop-up) and
// detaching (TitleMenu pop-up).
enum class FrameCommand : int
{
    LinkNone = 33319,
    LinkRed = 33320,
    LinkYellow = 33321,
    LinkGreen = 33322,
    LinkOrange = 33323,
    LinkBlue = 33324,
    LinkPurple = 33325,
    LinkAll = 33326,
    DetachWindow = 33327,
    AttachWindow = 33328,
};

// Link groups: 0 none, 1 to 6 the colours, 7 all.
inline constexpr int kLinkNone = 0;
inline constexpr int kLinkAll = 7;
inline constexpr int kLinkGroupCount = 8;

inline constexpr bool IsFrameCommand(int id)
{
    return id >= int(FrameCommand::LinkNone) && id <= int(FrameCommand::AttachWindow);
}

// One of the WindowLink pop-up's colours, "None" to "All".
inline constexpr bool IsLinkCommand(int id)
{
    return id >= int(FrameCommand::LinkNone) && id <= int(FrameCommand::LinkAll);
}
