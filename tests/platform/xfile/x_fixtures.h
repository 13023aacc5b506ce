// .x files written by hand for the reader's tests.
#pragma once

#include <string>

namespace xfixtures {

// Eight corners of the unit cube and its six faces as quads, each wound clockwise seen from
// outside: front z = 0, back z = 1, left x = 0, right x = 1, bottom y = 0, top y = 1.
inline const std::string kCubePositions = R"(
  8;
  0.0;0.0;0.0;, 1.0;0.0;0.0;, 1.0;1.0;0.0;, 0.0;1.0;0.0;,
  0.0;0.0;1.0;, 1.0;0.0;1.0;, 1.0;1.0;1.0;, 0.0;1.0;1.0;;
  6;
  4;0,3,2,1;, 4;4,5,6,7;, 4;0,4,7,3;, 4;1,2,6,5;, 4;0,1,5,4;, 4;3,7,6,2;;
)";

inline const std::string kCube = R"(xof 0302txt 0032
# A cube with one normal per face, so every corner splits into three vertices.
template Header {
 <3D82AB43-62DA-11cf-AB39-0020AF71E433>
 WORD major;
 WORD minor;
 DWORD flags;
}
Header { 1; 0; 1; }
Mesh Cube {)" + kCubePositions + R"(
  MeshNormals {
    6;
    0.0;0.0;-1.0;, 0.0;0.0;1.0;, -1.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;-1.0;0.0;, 0.0;1.0;0.0;;
    6;
    4;0,0,0,0;, 4;1,1,1,1;, 4;2,2,2,2;, 4;3,3,3,3;, 4;4,4,4,4;, 4;5,5,5,5;;
  }
  // Texture coordinates belong to the positions.
  MeshTextureCoords {
    8;
    0.0;0.0;, 1.0;0.0;, 1.0;1.0;, 0.0;1.0;, 0.5;0.0;, 1.0;0.5;, 0.5;0.5;, 0.0;0.5;;
  }
}
)";

}  // namespace xfixtures
