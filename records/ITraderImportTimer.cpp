/*
 * Holds the rest of a trader file for the given delay and then passes it to ImportTraderFile,
 * using a Qt single-shot timer unless another implementation has been set.
 */
#include "records/ITraderImportTimer.h"

#include "records/FileImports.h"

#include <QTimer>

#include <memory>

namespace {

class DefaultTraderImportTimer final : public ITraderImportTimer
{
public:
    void ContinueLater(std::vector<std::string> lines, int delayMs) override
    {
        m_pending = std::move(lines);
        if (!m_timer) {
            m_timer = std::make_unique<QTimer>();
            m_timer->setSingleShot(true);
            QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [this] {
                std::vector<std::string> lines;
                // The lines leave m_pending before the call, so a ContinueLater made during the
                // import can store the next rest without losing it.
                lines.swap(m_pending);
                ImportTraderFile(lines);
            });
        }
        m_timer->start(delayMs);
    }

private:
    std::vector<std::string> m_pending;
    std::unique_ptr<QTimer> m_timer;
};

DefaultTraderImportTimer& DefaultTimer()
{
    static DefaultTraderImportTimer timer;
    return timer;
}

ITraderImportTimer* g_timer = nullptr;

} // namespace

ITraderImportTimer& TraderImportTimer()
{
    return g_timer ? *g_timer : DefaultTimer();
}

void SetTraderImportTimer(ITraderImportTimer* timer)
{
    g_timer = timer;
}
