#pragma once

#include <QDialog>
#include <vector>

#include "editor/print/QueueOptions.h"

class QComboBox;

// A print queue's own options as the print system reports them: a list for each option with
// the queue's values, showing the value chosen before or else the queue's default. A queue that
// reports none says so. Each list is named after its option ("sides" ...).
class TMvPrinterPropertiesDialog : public QDialog {
public:
    TMvPrinterPropertiesDialog(const QString& queue,
                               const std::vector<mvqueueoptions::TOption>& options,
                               const mvqueueoptions::TChoices& chosen, QWidget* parent = nullptr);

    // The values shown that differ from the queue's defaults.
    mvqueueoptions::TChoices Choices() const;

private:
    std::vector<mvqueueoptions::TOption> FOptions;
    std::vector<QComboBox*> FLists;
};
