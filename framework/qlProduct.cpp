/*
 * Builds the list of product descriptors once and looks descriptors up by product code. Products
 * with earlier key names listed below come first. Each other table row then gets a descriptor
 * whose earlier name falls back to its row name.
 */
#include "framework/qlProduct.h"

#include "framework/ProductTable.h"

#include <algorithm>

namespace {

constexpr int kColorvaneProCode = 5;

std::vector<qlProduct> MakeDescriptors() {
    // Products whose settings were kept under other names before.
    std::vector<qlProduct> descriptors = {
        qlProduct(kColorvaneProCode, {"Colorvane Pro", "Colorvane Pro 1"}),
        qlProduct(kPrintApplicationCode, {"Tarnwick Print Studio", "Print Studio"}),
    };
    // A code that is listed already is skipped, so each code appears at most once.
    for (int index = 0; index < GetProductCount(); ++index) {
        const int code = GetProductRow(index)->code;
        const bool listed = std::any_of(descriptors.begin(), descriptors.end(),
                                        [code](const qlProduct& p) { return p.GetCode() == code; });
        if (!listed)
            descriptors.emplace_back(code);
    }
    return descriptors;
}

} // namespace

qlProduct::qlProduct(int code, std::vector<wxString> earlierKeyNames)
    : code_(code), earlierKeyNames_(std::move(earlierKeyNames)) {}

std::vector<wxString> qlProduct::GetEarlierKeyNames() const {
    if (!earlierKeyNames_.empty())
        return earlierKeyNames_;
    // With no names given, the single earlier name is the product's current registry name.
    return {GetProductRegistryName(code_)};
}

const std::vector<qlProduct>& GetProductDescriptors() {
    // Built on the first call and shared after it, so the product table must be filled before
    // then.
    static const std::vector<qlProduct> descriptors = MakeDescriptors();
    return descriptors;
}

const qlProduct* FindProductDescriptor(int code) {
    // The code is resolved first, so it is compared in the same form as the stored row codes.
    const int wanted = ResolveProductCode(code);
    for (const qlProduct& product : GetProductDescriptors()) {
        if (product.GetCode() == wanted)
            return &product;
    }
    return nullptr;
}
