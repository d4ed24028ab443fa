// The launcher's icon as toolkit images.
#include "app_icon.h"

#include <cstdlib>
#include <cstring>

#include <wx/bitmap.h>
#include <wx/icon.h>

#include "core/icon.h"

wxImage IconImage(int side) {
  auto pixels = IconPixels();
  // wxImage takes ownership of a malloc'd buffer.
  auto *data = static_cast<unsigned char *>(malloc(pixels.size()));
  memcpy(data, pixels.data(), pixels.size());
  wxImage image(kIconSide, kIconSide, data);
  if (side != kIconSide) image.Rescale(side, side, wxIMAGE_QUALITY_NORMAL);
  return image;
}

wxIconBundle IconBundle() {
  wxIconBundle bundle;
  for (int side : kIconSizes) {
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(IconImage(side)));
    bundle.AddIcon(icon);
  }
  return bundle;
}
