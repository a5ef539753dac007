/*
 * Turns the pages asked for into the sheets to print, filtering them by even or odd number and
 * then repeating them for copies the device can't make.
 */
#include "editor/print/SheetPlan.h"

#include <algorithm>

TMvSheetPlan PlanSheets(const std::vector<int>& pages, TMvPageTypes types, int copies, bool collate,
                        bool deviceCanCopy, bool deviceCanCollate) {
    std::vector<int> kept;
    for (const int index : pages) {
        const bool even = (index + 1) % 2 == 0;
        if ((types == ptEvenPagesOnly && !even) || (types == ptOddPagesOnly && even)) {
            continue;
        }
        kept.push_back(index);
    }
    copies = std::max(copies, 1);
    TMvSheetPlan plan;
    // One page needs no collation: its copies are whole sets already.
    const bool deviceMakesCopies =
        deviceCanCopy && (!collate || deviceCanCollate || kept.size() <= 1);
    if (copies == 1 || deviceMakesCopies) {
        plan.sheets = kept;
        plan.deviceCopies = copies;
        plan.deviceCollate = collate;
    } else if (collate) {
        // For kept pages 0 and 2 and two copies this gives 0 2 0 2; the branch below gives 0 0 2
        // 2. deviceCopies stays 1 in both, or the copies would be multiplied.
        for (int pass = 0; pass < copies; ++pass) {
            plan.sheets.insert(plan.sheets.end(), kept.begin(), kept.end());
        }
    } else {
        for (const int index : kept) {
            plan.sheets.insert(plan.sheets.end(), static_cast<size_t>(copies), index);
        }
    }
    return plan;
}
