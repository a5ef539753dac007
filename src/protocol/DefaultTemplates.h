#pragma once

#include <memory>

class TMvTextStorage;

// The protocol templates of the default catalogue, one per trial type (1 … Count): a hearing
// protocol of that kind of case with its fields and regions bound to the session's data. The
// catalogue's shablonN.rtf files are these documents written as templates.
namespace defaulttemplates {

int Count();
// The template of a trial type of the default catalogue; "no default template for trial
// type N" outside 1 … Count.
std::unique_ptr<TMvTextStorage> Build(int trialType);

}  // namespace defaulttemplates
