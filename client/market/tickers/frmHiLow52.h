#pragma once

#include "client/shell/ScreenFrame.h"
#include "ui/ColorRef.h"

#include <cstdint>
#include <string>

class CGridCtrl;
class watchInfo;

// The 52-week high/low list: one row per symbol that reached a new 52-week high or low
// today, rebuilt from the watch records when the quote server sends its list and
// updated in place by each single event. One instance, without link or twin.
class frmHiLow52 : public ScreenFrame
{
public:
    static constexpr int kGridId = 0xE900;
    static constexpr int kColumns = 5;
    static constexpr int kLayoutSize = 36;

    frmHiLow52(const ScreenDef& def, QMdiArea* mdi);
    ~frmHiLow52() override;

    CGridCtrl* Grid() const { return m_grid; }
    // Rebuilds the rows from the watch records.
    void FillList();
    // The row of the event's symbol, appended when it has none.
    void UpdateWatch(const watchInfo& event);

    int SaveLayout(uint8_t* buffer, int reserved) override;
    int LoadLayout(const uint8_t* buffer, int length) override;
    int SetSymbol(const QString& symbol, int initiated) override;
    void Detach() override {}

private:
    void SetRow(int row, const watchInfo& event);

    CGridCtrl* m_grid;
    std::string m_font;
    int32_t m_flag = 0;
    COLORREF m_background = 0;
    COLORREF m_text = 0;
    int m_listListener = 0;
    int m_eventListener = 0;
};
