#pragma once

#include "framework/ImageRectF.h"
#include "framework/Orientation.h"
#include "imagelib/IxaRect.h"

#include <cstdint>
#include <wx/string.h>

// The user's crop, mirror and quarter turns of a source image, with the crop in pixels of
// the stored image.
class SourceTransform {
public:
    SourceTransform();

    // Whole image, no mirror, no turn, no sizes.
    void Reset();
    // Reset, then the whole stored image of that size as the pixel crop.
    void ResetForImage(int imageWidth, int imageHeight);

    // Takes a crop relative to the whole image and marks it valid.
    void SetCrop(const ImageRectF& crop);
    void UpdatePixelCrop();
    // Snaps to a quarter turn clockwise in 0 .. 270.
    void SetOrientation(float degrees, bool flip);
    void Rotate(float degrees);

    int GetQuarterTurns() const;
    // The row of the orientation table that maps an output pixel to the stored pixel it shows.
    Orientation GetOrientation() const;
    // The pixel crop's size, exchanged under odd quarter turns.
    void GetOutputSize(int& width, int& height) const;
    // Key of the mirror and the turns, for caches of transformed results.
    uint32_t GetHash() const;

    // The crop, flip and rotation options of the item command line.
    wxString GetCommandLineText() const;
    // Reads "x;y;w;h" relative to the whole image, clipped to it; a bad text is logged
    // and leaves the crop as it was.
    void ParseCrop(const wxString& text);

    const ImageRectF& GetCrop() const { return crop_; }
    const IxaRect& GetPixelCrop() const { return pixelCrop_; }
    bool GetFlip() const { return flip_; }
    float GetRotation() const { return rotation_; }
    int GetImageWidth() const { return imageWidth_; }
    int GetImageHeight() const { return imageHeight_; }

private:
    ImageRectF crop_;
    IxaRect pixelCrop_;
    bool flip_ = false;
    float rotation_ = 0.0f;
    int imageWidth_ = 0;
    int imageHeight_ = 0;
};
