/*
 * Collects one line of text for each reason, skipping empty id lists, and shows the lines together
 * in one message.
 */
#include "client/managers/grids/RefusedRows.h"

#include "core/IUserNotify.h"

#include <QString>
#include <QStringList>

void RefusedRows::Add(const char* one, const char* several, const std::vector<uint32_t>& ids)
{
    if (ids.empty())
        return;
    QString line;
    if (ids.size() == 1) {
        line = QString::asprintf(one, int(ids.front()));
    } else {
        // With 12 ids the line gives the count 12 but lists the first 10, followed by "...".
        QStringList listed;
        for (size_t i = 0; i < ids.size() && i < kListed; ++i)
            listed << QString::number(ids[i]);
        if (ids.size() > kListed)
            listed << QStringLiteral("...");
        line = QString::asprintf(several, int(ids.size()), qPrintable(listed.join(QStringLiteral(", "))));
    }
    if (!m_text.empty())
        m_text += '\n';
    m_text += line.toStdString();
}

void RefusedRows::Show() const
{
    if (!m_text.empty())
        ShowMessage(m_text);
}
