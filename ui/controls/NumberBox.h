#pragma once

#include <QString>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

// The one reader of a number a user typed into a box: the box's whole text (never a
// leading part of it), the range of the field the number goes into, and a refusal
// that names the box, shown through the prompt service. A refused box reads nothing,
// so the form sends nothing.

// A box of a whole-number field.
struct WholeBox
{
    std::string label; // names the box in a refusal
    int64_t min = 0;
    int64_t max = std::numeric_limits<int32_t>::max();
    // What an empty box reads; without it an empty box is refused.
    std::optional<int64_t> empty;
    // Text without a digit in it reads 0; a number past the range, or digits mixed
    // with anything else ("12abc"), is still refused.
    bool wordsReadZero = false;
    // The form's own refusal, where it has one; else one naming the box and its range.
    std::string refusal = {};
};

// A box of a decimal field.
struct DecimalBox
{
    std::string label;
    double min = std::numeric_limits<double>::lowest();
    double max = std::numeric_limits<double>::max();
    std::optional<double> empty;
    std::string refusal = {};
    // A price box: a whole-text fraction ("141 1/2") is taken too.
    bool fractions = false;
};

// The number typed into the box; nullopt once the refusal has been shown.
std::optional<int64_t> ReadWholeBox(const QString& text, const WholeBox& box);
std::optional<double> ReadDecimalBox(const QString& text, const DecimalBox& box);
// Shows the box's refusal for a text the form refuses on its own grounds (it holds a
// separator of the file the value goes into).
void RefuseBox(const WholeBox& box);
void RefuseBox(const DecimalBox& box);
