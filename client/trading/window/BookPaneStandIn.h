/*
 * Is a widget and the trading frames' book interface in one object, so a frame can place it on
 * screen and drive it through IBookPane alone. Settings go out by reference and column widths as a
 * copy, so widths change only through LoadColumnWidths. BookPanes names the interface and this
 * class to PaneFactory.
 */
#pragma once

#include "client/shell/frame/PaneFactory.h"
#include "client/shell/frame/StandInPane.h"
#include "client/trading/window/IBookPane.h"

// A level-2 book pane until the market-data screen registers its own: it keeps its
// settings and column widths and records every call.
class BookPaneStandIn : public StandInPane, public IBookPane
{
public:
    static constexpr int kColumns = 4;

    explicit BookPaneStandIn(QWidget* parent);

    QWidget* Widget() override { return this; }
    void Init(Side side, QWidget* owner) override;
    void SetDetached(bool detached) override;
    void SetOwnerFrame(QWidget* owner) override;
    void ShowBook(const IssueInfo& record) override;
    void ShowOptionBook(const OptInfo& record) override;
    void ClearBook() override;
    void ResetHeader() override;

    // Edits through this reference change the pane's own settings at once and are not recorded.
    BookSettings& Settings() override { return m_settings; }
    const BookSettings& Settings() const override { return m_settings; }
    void CopySettings(const IBookPane& other) override;
    void ApplySettings() override;

    int ColumnCount() const override { return kColumns; }
    std::vector<int32_t> SaveColumnWidths() const override { return m_widths; }
    void LoadColumnWidths(const std::vector<int32_t>& widths) override;

    Side GetSide() const { return m_side; }

private:
    // The pane counts as the bid side until Init is called.
    Side m_side = kBid;
    BookSettings m_settings;
    // The parentheses matter: they make four widths of 60, where braces would make a list of the
    // two numbers 4 and 60.
    std::vector<int32_t> m_widths = std::vector<int32_t>(kColumns, 60);
};

using BookPanes = PaneFactory<IBookPane, BookPaneStandIn>;
