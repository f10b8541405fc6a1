#pragma once

#include "client/alerts/AlertClock.h"
#include "core/IAlertEngine.h"
#include "records/Notifier.h"

#include <QTimer>

#include <pugixml.hpp>

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <set>
#include <string>

class AlertItem;

// The alert engine: the alerts of the settings file's "Alerts" section, checked once a
// second on the user-interface thread (a plain timer, so modal dialogs' loops serve it
// too). Newest alert first in every walk. Owned by the configuration object.
class AlertManager final : public IAlertEngine
{
public:
    static constexpr int kCheckIntervalMs = 1000;

    struct Options
    {
        AlertClock clock = AlertClock::Market();
        bool startTimer = true; // tests drive CheckAll themselves
    };

    // Loads the alerts, subscribes their symbols and starts the check timer.
    AlertManager();
    explicit AlertManager(Options options);
    ~AlertManager() override;
    AlertManager(const AlertManager&) = delete;
    AlertManager& operator=(const AlertManager&) = delete;

    // IAlertEngine
    int CheckAll() override;
    void UpdateSubscriptions() override;
    void TurnOffAllSounds() override;

    // The next id free in this program and in the settings file as this program last
    // read or wrote it (advanced by one). A save that finds the id given meanwhile by
    // another program's save gives the alert the next one the file leaves free.
    int NextId();
    // An alert's id changed at a save (from, to): the windows that keep ids follow.
    Notifier<int32_t, int32_t> idChanged;

    // --- the list, for the alert windows ---
    // The alert of an id, or null (also while its removal waits for a pass to end).
    AlertItem* Find(int32_t id) const;
    // Every alert, newest first.
    void ForEach(const std::function<void(AlertItem&)>& visit) const;
    int Count() const;
    // Puts the alert at the head of the list; an id of 0 gets the next id. Saves nothing.
    AlertItem& Add(std::unique_ptr<AlertItem> alert);
    // Takes the alert out of the settings file and frees it; false for an unknown id.
    bool Remove(int32_t id);
    // The symbols the engine has subscribed.
    const std::set<std::string>& SubscribedSymbols() const { return m_subscribed; }

private:
    void LoadAll();
    void OnRecordMoved(const pugi::xml_node& record, const std::string& oldKey);
    bool IsRemoved(const AlertItem& alert) const;
    void DropRemoved();

    Options m_options;
    std::list<std::unique_ptr<AlertItem>> m_alerts; // head first
    std::set<std::string> m_subscribed;
    int64_t m_nextId = 1; // wide: a stored id may be the largest int
    QTimer m_timer;
    bool m_checking = false;
    std::set<const AlertItem*> m_removed; // removed during a pass: freed when it ends
    int m_recordMoved = 0;                // the settings store's listener
};

// The one engine while it exists, or null.
AlertManager* GetAlertManager();
