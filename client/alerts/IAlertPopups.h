#pragma once

#include <cstdint>
#include <string>

// What a firing alert hands to its popup: copies, since the alert may be deleted
// while the popup is open (the popup looks it up again by id).
struct AlertPopupInfo
{
    int32_t id = 0;
    std::string name;
    std::string symbol;
    std::string conditions;
};

// The alert popups. The alert windows install theirs; until then a fire is only
// written to the action log. Every fire opens a popup of its own.
class IAlertPopups
{
public:
    virtual ~IAlertPopups() = default;
    virtual void ShowAlertPopup(const AlertPopupInfo& alert) = 0;
};

IAlertPopups& AlertPopups();
// Makes `popups` the service in force (the caller keeps ownership); null restores the
// logging one.
void SetAlertPopups(IAlertPopups* popups);
