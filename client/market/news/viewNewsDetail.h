#pragma once

#include "client/market/MarketPanes.h"
#include "ui/ColorRef.h"
#include "ui/controls/MultiLineEdit.h"

#include <string>

// The story view of the news story windows: the story's text, read-only and wrapped,
// in the news list's story colours and font. A double click anywhere opens the story's
// web link (NewsStoryLink).
class viewNewsDetail : public MultiLineEdit, public INewsDetailPane
{
public:
    explicit viewNewsDetail(QWidget* parent);
    ~viewNewsDetail() override;

    QWidget* Widget() override { return this; }
    void SetText(const QString& text) override;
    QString Text() const override;

    // The colours and the font (font text of the settings) of the story.
    void ApplyLook(COLORREF background, COLORREF text, const std::string& fontText);
    COLORREF Background() const { return m_background; }
    COLORREF TextColour() const { return m_text; }
    const std::string& FontText() const { return m_fontText; }

    // ApplyLook on every open story view.
    static void ApplyLookToAll(COLORREF background, COLORREF text, const std::string& fontText);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    COLORREF m_background = RGB(255, 255, 255);
    COLORREF m_text = RGB(0, 0, 255);
    std::string m_fontText;
};
