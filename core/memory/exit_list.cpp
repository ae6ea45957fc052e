// core/memory/exit_list.cpp: the exit list, a RecordList of procedure addresses.
#include "core/memory/exit_list.h"

#include <cstddef>
#include <vector>

#include "core/lists/record_list.h"

namespace {

Handle gExitList = nullptr;  // RecordList of ExitProcedure; null before start-up and after the run

}  // namespace

bool NewExitList() {
    if (gExitList == nullptr) gExitList = NewRecordList(sizeof(ExitProcedure));
    return gExitList != nullptr;
}

void AddExitProcedure(ExitProcedure procedure) {
    if (procedure == nullptr || !NewExitList()) return;
    RecordListInsert(gExitList, &procedure, 0, -1);
}

void RunExitProcedures() {
    if (gExitList == nullptr) return;
    // The list is taken apart first: a procedure that raises leaves nothing
    // behind to run a second time.
    std::vector<ExitProcedure> procedures(static_cast<size_t>(RecordListCount(gExitList)));
    RecordListCopyOut(gExitList, procedures.data(), static_cast<int16_t>(procedures.size()));
    DisposeExitList();
    for (ExitProcedure procedure : procedures) procedure();
}

void DisposeExitList() {
    if (gExitList == nullptr) return;
    DisposeRecordList(gExitList);
    gExitList = nullptr;
}

bool HasExitList() { return gExitList != nullptr; }

int16_t ExitProcedureCount() { return RecordListCount(gExitList); }
