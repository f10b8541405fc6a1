/*
 * Hands out the update manager in force through a pointer that is never null: it starts at a
 * static manager that only logs, and setting null returns to it.
 */
#include "client/shell/IUpdateManager.h"

#include "core/ActionLog.h"
#include "core/DBHelper.h"

namespace {

class NullUpdateManager final : public IUpdateManager
{
public:
    void CheckForUpdates(bool) override { GetActionLog().Write(0, "Update manager: check is not available.."); }
};

NullUpdateManager g_nullManager;
IUpdateManager* g_manager = &g_nullManager;

} // namespace

IUpdateManager& UpdateManager()
{
    return *g_manager;
}

void SetUpdateManager(IUpdateManager* manager)
{
    g_manager = manager ? manager : &g_nullManager;
}

bool IsUpdateEnabled()
{
    const DBHelper& db = DBHelper::GetInstance();
    // The empty text is tested by itself, before the number is read: "0" fails both tests and
    // turns updates off.
    return db.GetValue("UPDATE", "ENABLE").empty() || db.GetInt("UPDATE", "ENABLE") == 1;
}
