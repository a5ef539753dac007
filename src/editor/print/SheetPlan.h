#pragma once

#include <vector>

enum TMvPageTypes : int { ptAllPages = 0, ptEvenPagesOnly = 1, ptOddPagesOnly = 2 };

// The sheets of a job: the page indexes in the order they are printed, and the copies (and
// collation) left to the device.
struct TMvSheetPlan {
    std::vector<int> sheets;
    int deviceCopies = 1;
    bool deviceCollate = false;
};

// pages: the indexes (from 0) of the pages asked for, in order. Page index i is page number
// i + 1 for the even/odd filter. Copies the device cannot make (as whole sets when collated)
// are made by repeating sheets: collated as whole passes 1 2 1 2, uncollated as 1 1 2 2.
TMvSheetPlan PlanSheets(const std::vector<int>& pages, TMvPageTypes types, int copies, bool collate,
                        bool deviceCanCopy, bool deviceCanCollate);
