#include "framework/TranslatedTexts.h"

#include <iterator>

// Worded as the desktops of each language word their menus and buttons, and as
// its photo software words resampling, sharpening and print sizes. Every key has
// a row; a row that keeps the English text (a format, standard, unit or paper
// name the language writes alike) says so beside it.

namespace {

// da_DK
const TranslatedText kdaDK[] = {
#include "framework/translations/da_DK.inc"
};

// de_DE
const TranslatedText kdeDE[] = {
#include "framework/translations/de_DE.inc"
};

// es_ES
const TranslatedText kesES[] = {
#include "framework/translations/es_ES.inc"
};

// fr_FR
const TranslatedText kfrFR[] = {
#include "framework/translations/fr_FR.inc"
};

// it_IT
const TranslatedText kitIT[] = {
#include "framework/translations/it_IT.inc"
};

// ja_JP
const TranslatedText kjaJP[] = {
#include "framework/translations/ja_JP.inc"
};

// ko_KR
const TranslatedText kkoKR[] = {
#include "framework/translations/ko_KR.inc"
};

// nl_NL
const TranslatedText knlNL[] = {
#include "framework/translations/nl_NL.inc"
};

// pl_PL
const TranslatedText kplPL[] = {
#include "framework/translations/pl_PL.inc"
};

// pt_PT
const TranslatedText kptPT[] = {
#include "framework/translations/pt_PT.inc"
};

// ru_RU
const TranslatedText kruRU[] = {
#include "framework/translations/ru_RU.inc"
};

// cs_CZ
const TranslatedText kcsCZ[] = {
#include "framework/translations/cs_CZ.inc"
};

// sr_YU
const TranslatedText ksrYU[] = {
#include "framework/translations/sr_YU.inc"
};

// fi_FI
const TranslatedText kfiFI[] = {
#include "framework/translations/fi_FI.inc"
};

// sv_SE
const TranslatedText ksvSE[] = {
#include "framework/translations/sv_SE.inc"
};

// tr_TR
const TranslatedText ktrTR[] = {
#include "framework/translations/tr_TR.inc"
};

// zh_CN
const TranslatedText kzhCN[] = {
#include "framework/translations/zh_CN.inc"
};

// zh_TW
const TranslatedText kzhTW[] = {
#include "framework/translations/zh_TW.inc"
};

// ar
const TranslatedText kar[] = {
#include "framework/translations/ar.inc"
};

// fa_IR
const TranslatedText kfaIR[] = {
#include "framework/translations/fa_IR.inc"
};

template <std::size_t N> constexpr LanguageTexts TextsOf(const TranslatedText (&texts)[N]) {
    return {texts, static_cast<int>(N)};
}

} // namespace

const LanguageTexts kTranslatedTexts[] = {
    {nullptr, 0},   TextsOf(kdaDK), TextsOf(kdeDE), TextsOf(kesES), TextsOf(kfrFR), TextsOf(kitIT),
    TextsOf(kjaJP), TextsOf(kkoKR), TextsOf(knlNL), TextsOf(kplPL), TextsOf(kptPT), TextsOf(kruRU),
    TextsOf(kcsCZ), TextsOf(ksrYU), TextsOf(kfiFI), TextsOf(ksvSE), TextsOf(ktrTR), TextsOf(kzhCN),
    TextsOf(kzhTW), TextsOf(kar),   TextsOf(kfaIR),
};
const int kTranslatedLanguageCount = static_cast<int>(std::size(kTranslatedTexts));
