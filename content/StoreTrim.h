#pragma once
// The picture store trim and the warm list of the first minute on a map.

namespace kovrane::phone {

// MiB removed from the picture store (0 when it was under its limit).
int trimPictureStore();

}  // namespace kovrane::phone
