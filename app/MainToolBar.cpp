/*
 * Builds the main toolbar from a static table of tools. Separator entries become separators; every
 * other entry becomes a tool with its translated label and help and a bitmap made from its
 * embedded image. The bitmap size is set before any tool is added, and the app appends its print
 * tool afterwards. Only then is the bar realised and handed to the frame.
 */
#include "app/MainToolBar.h"

#include "app/MainMenuIds.h"
#include "framework/EmbeddedImages.h"
#include "framework/Translations.h"
#include "framework/qlImageApp.h"
#include "framework/qlToolBar.h"

#include <wx/frame.h>

// The table is built once, on the first call; its order is the order on the toolbar.
const std::vector<MainToolItem>& GetMainToolItems() {
    static const std::vector<MainToolItem> items = {
        {kMenuOpen, "Open", "Opens an image for resizing", kToolOpenPng},
        {kMenuSaveAs, "Save", "Resizes and saves the image", kToolSavePng},
        {wxID_SEPARATOR, "", "", nullptr},
        {kToolNewBatch, "New Batch", "Creates a new batch", kToolNewBatchPng},
        {wxID_SEPARATOR, "", "", nullptr},
        {kMenuPreview, "Preview", "", kToolPreviewPng},
        {kMenuPreferences, "Preferences", "", kToolPreferencesPng},
        {wxID_SEPARATOR, "", "", nullptr},
        {kMenuHelp, "Help", "Displays the help file", kToolHelpPng},
        {wxID_SEPARATOR, "", "", nullptr},
        {kMenuAbout, "About", "Displays the program information and copyright", kToolAboutPng},
    };
    return items;
}

qlToolBar* CreateMainToolBar(wxFrame& frame, int iconSize, qlImageApp& app) {
    auto* toolBar = new qlToolBar(&frame, iconSize);
    // Before the bitmaps are made: they are scaled to this size.
    toolBar->SetToolBitmapSize(wxSize(iconSize, iconSize));
    for (const MainToolItem& item : GetMainToolItems()) {
        if (item.id == wxID_SEPARATOR) {
            toolBar->AddSeparator();
            continue;
        }
        toolBar->AddTool(item.id, translate(item.label), MakeToolBarBitmap(item.png, toolBar),
                         translate(item.help));
    }
    // The print tool comes after the table's tools and before Realize, because Realize lays out
    // every tool added so far.
    app.AddPrintCommands(nullptr, toolBar);
    toolBar->Realize();
    // The frame owns the toolbar after this; the returned pointer does not own it.
    frame.SetToolBar(toolBar);
    return toolBar;
}
