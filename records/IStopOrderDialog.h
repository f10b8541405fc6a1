#pragma once

struct itemOrder;

// The stop-order dialog of the order entry, which the pre-send check opens for a stop
// order it cannot price: it edits the order's stop prices and answers whether the user
// went on (true) or canceled. Set by the shell; by default every dialog is canceled.
class IStopOrderDialog
{
public:
    virtual ~IStopOrderDialog() = default;
    virtual bool EditStopOrder(itemOrder& order) = 0;
};

IStopOrderDialog& StopOrderDialog();
// Makes `dialog` the one in force (the caller keeps ownership); null restores the default.
void SetStopOrderDialog(IStopOrderDialog* dialog);
