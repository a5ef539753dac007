/*
 * Asks CUPS what a queue supports for a fixed set of options and gives those options and their
 * keywords Ukrainian names. Options looks up the queue, reads its details, and keeps an option
 * when there is something to choose. The caption functions are plain lookups that need no queue
 * and fall back to the raw IPP name, so an unfamiliar keyword still shows up in a list.
 */
#include "editor/print/QueueOptions.h"

#include <cups/cups.h>

#include <memory>

namespace mvqueueoptions {
namespace {

// This order is the order of the result, and so of the lists built from it. A name added here also
// needs a caption below, or users see the IPP name.
const char* const kNames[] = {"sides", "media-source", "print-color-mode"};

struct TDestDeleter {
    // cupsFreeDests takes an array with its length; a single destination is passed as an array of
    // one.
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
struct TInfoDeleter {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};

// A null attribute, which CUPS gives for an option the queue does not report, yields an empty
// list; values that are not strings are skipped.
QStringList Keywords(ipp_attribute_t* attribute) {
    QStringList keywords;
    for (int i = 0; attribute && i < ippGetCount(attribute); ++i) {
        if (const char* keyword = ippGetString(attribute, i, nullptr)) {
            keywords << QString::fromUtf8(keyword);
        }
    }
    return keywords;
}

}  // namespace

std::vector<TOption> Options(const QString& queue) {
    // The queue's own name, without an instance ("queue/instance").
    const QByteArray name = queue.section(u'/', 0, 0).toUtf8();
    const std::unique_ptr<cups_dest_t, TDestDeleter> dest(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr));
    if (!dest) {
        return {};
    }
    // Declared after dest, so it is released before the destination it was made from.
    const std::unique_ptr<cups_dinfo_t, TInfoDeleter> info(
        cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get()));
    if (!info) {
        return {};
    }
    std::vector<TOption> options;
    for (const char* option : kNames) {
        TOption found{
            QString::fromLatin1(option),
            Keywords(cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest.get(), info.get(), option)),
            {}};
        // With one value or none there is nothing to choose, so the option is left out.
        if (found.values.size() < 2) {
            continue;
        }
        const QStringList defaults =
            Keywords(cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest.get(), info.get(), option));
        // The default is accepted when it is among the supported values, else the first of them
        // stands in. Either way defaultValue is an element of values, which lets a list be
        // positioned on it.
        found.defaultValue = !defaults.isEmpty() && found.values.contains(defaults.first())
                                 ? defaults.first()
                                 : found.values.first();
        options.push_back(std::move(found));
    }
    return options;
}

QString OptionCaption(const QString& name) {
    if (name == u"sides") {
        return QStringLiteral("Двосторонній друк");
    }
    if (name == u"media-source") {
        return QStringLiteral("Джерело паперу");
    }
    if (name == u"print-color-mode") {
        return QStringLiteral("Колір");
    }
    return name;
}

QString ValueCaption(const QString& name, const QString& value) {
    // Keys join option and keyword because a keyword such as "auto" occurs under more than one
    // option.
    static const std::map<QString, QString> captions = {
        {QStringLiteral("sides/one-sided"), QStringLiteral("Односторонній")},
        {QStringLiteral("sides/two-sided-long-edge"),
         QStringLiteral("Двосторонній, по довгому краю")},
        {QStringLiteral("sides/two-sided-short-edge"),
         QStringLiteral("Двосторонній, по короткому краю")},
        {QStringLiteral("media-source/auto"), QStringLiteral("Автоматично")},
        {QStringLiteral("media-source/main"), QStringLiteral("Основний лоток")},
        {QStringLiteral("media-source/manual"), QStringLiteral("Ручна подача")},
        {QStringLiteral("media-source/by-pass-tray"), QStringLiteral("Обхідний лоток")},
        {QStringLiteral("print-color-mode/auto"), QStringLiteral("Автоматично")},
        {QStringLiteral("print-color-mode/color"), QStringLiteral("Кольоровий")},
        {QStringLiteral("print-color-mode/monochrome"), QStringLiteral("Чорно-білий")},
    };
    if (const auto found = captions.find(name + u'/' + value); found != captions.end()) {
        return found->second;
    }
    // Numbered trays: "tray-2" is "Лоток 2".
    if (name == u"media-source" && value.startsWith(u"tray-")) {
        // Drops the five characters of "tray-", so "tray-10" becomes "Лоток 10".
        return QStringLiteral("Лоток %1").arg(value.mid(5));
    }
    return value;
}

}  // namespace mvqueueoptions
