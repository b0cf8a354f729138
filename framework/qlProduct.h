#pragma once

// What the framework knows of each of the maker's products beyond its table
// row: the key names its settings had under the earlier vendor name. The
// settings migration and the search for installation folders use them.

#include <vector>
#include <wx/string.h>

class qlProduct {
public:
    // Without earlier names the product's only earlier name is its row's name.
    explicit qlProduct(int code, std::vector<wxString> earlierKeyNames = {});

    int GetCode() const { return code_; }
    // Newest first.
    std::vector<wxString> GetEarlierKeyNames() const;

private:
    int code_;
    std::vector<wxString> earlierKeyNames_;
};

// One descriptor per product row: first those of products that were known by
// other names, then the others in table order.
const std::vector<qlProduct>& GetProductDescriptors();
// The descriptor of a product code (16: this program); null without a row.
const qlProduct* FindProductDescriptor(int code);
