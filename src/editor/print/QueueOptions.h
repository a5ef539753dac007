#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

// The options of a print queue that the print system reports for it and that a job may choose:
// two-sided printing ("sides"), the paper source ("media-source") and colour
// ("print-color-mode"), by their IPP names and keywords, with their names for the user.
namespace mvqueueoptions {

struct TOption {
    QString name;          // "sides"
    QStringList values;    // the supported keywords, in the print system's order
    QString defaultValue;  // the queue's default; the first value when it names none
};

// Job options by name: the keyword chosen for each.
using TChoices = std::map<QString, QString>;

// The options the queue supports more than one value of, in the order above; none for a queue
// the print system does not know or that reports nothing to choose (a raw queue).
std::vector<TOption> Options(const QString& queue);

// "Двосторонній друк", "Джерело паперу", "Колір".
QString OptionCaption(const QString& name);
// The user's name of a keyword ("two-sided-long-edge": "Двосторонній, по довгому краю"); a
// keyword without one is shown as it is.
QString ValueCaption(const QString& name, const QString& value);

}  // namespace mvqueueoptions
