#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class TMvTextStorage;
class TLinkTable;

// The template side of the protocol: making, reading, checking and writing a trial type's
// protocol template. The template editor's frame calls these on its document.
namespace protocoltemplate {

// A new empty template: template mode, both modification counters 0.
std::unique_ptr<TMvTextStorage> NewTemplate();
// The template read from an RTF file, in template mode, both counters 0; a reading failure is
// passed on.
std::unique_ptr<TMvTextStorage> LoadTemplate(const QString& fileName);
// Writes the template with every field emptied and every region reduced to one row; false on
// any failure (nothing of its own is shown).
bool SaveTemplate(TMvTextStorage& document, const QString& fileName);
// Whether the template or its form changed since it was loaded or saved.
bool IsTemplateModified(const TMvTextStorage& document);

// A field of a region's row datum outside any reproduction region cannot be filled: the first
// such field, in object-list order, gives the message "Поле "LABEL" має бути в розмноженні"
// with its datum's label from the link table. None when the template is sound.
std::optional<QString> TemplateFault(const TMvTextStorage& document, const TLinkTable& links);
// The check before a modified template is saved: the fault, when there is one, is shown
// through `show` and the answer is false.
bool CheckTemplate(const TMvTextStorage& document, const TLinkTable& links,
                   const std::function<void(const QString&)>& show);

}  // namespace protocoltemplate
