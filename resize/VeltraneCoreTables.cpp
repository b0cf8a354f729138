/*
 * Keeps one direction table and one template bank in file-scope unique_ptrs. CreateCoreTables
 * fills both, the two accessors lend raw pointers, and FreeCoreTables destroys both.
 */
#include "resize/VeltraneCoreTables.h"

#include "resize/DirectionTable.h"
#include "resize/StaircaseTemplateBank.h"

#include <memory>

namespace {

std::unique_ptr<DirectionTable> directionTable;
std::unique_ptr<StaircaseTemplateBank> templateBank;

} // namespace

bool CreateCoreTables() {
    directionTable = DirectionTable::Create();
    templateBank = StaircaseTemplateBank::Create();
    // On any failure both are reset, so a half-built pair is never visible.
    if (!directionTable || !templateBank) {
        FreeCoreTables();
        return false;
    }
    return true;
}

void FreeCoreTables() {
    directionTable.reset();
    templateBank.reset();
}

const DirectionTable* CoreDirectionTable() {
    return directionTable.get();
}

const StaircaseTemplateBank* CoreTemplateBank() {
    return templateBank.get();
}
