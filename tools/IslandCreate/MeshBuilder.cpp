/*
 * Boxes are turned into eight corners, corners into six quads, and each quad into two triangles
 * appended to the shared vertex and index lists. Encode then dumps both lists, so it is called
 * once all solids are in. Quads share no vertices: one box adds 24 vertices and 36 indices, which
 * encode to 12 + 288 + 144 = 444 bytes.
 */
#include "tools/IslandCreate/MeshBuilder.h"

#include <cstdint>
#include <cstring>

namespace tools {

namespace {

Vec3 Sub(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The float's bit pattern is copied into an integer so that PutU32 fixes the byte order on any
// host.
void PutF32(std::string& out, double v) {
    float f = static_cast<float>(v);
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    PutU32(out, bits);
}

}  // namespace

void MeshBuilder::AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside) {
    // Wind so that the normal points away from the solid's centre.
    Vec3 n = Cross(Sub(b, a), Sub(c, a));
    // Swapping b and d reverses the winding but keeps the same outline. In a unit box the bottom's
    // normal (0, -1, 0) already points outwards, while the top's is also (0, -1, 0) and gets
    // swapped.
    if (Dot(n, Sub(a, inside)) < 0) std::swap(b, d);
    int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), {a, b, c, d});
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void MeshBuilder::AddBox(Vec3 lo, Vec3 hi) {
    std::array<Vec3, 8> c = {Vec3{lo.x, lo.y, lo.z}, Vec3{hi.x, lo.y, lo.z}, Vec3{hi.x, lo.y, hi.z},
                             Vec3{lo.x, lo.y, hi.z}, Vec3{lo.x, hi.y, lo.z}, Vec3{hi.x, hi.y, lo.z},
                             Vec3{hi.x, hi.y, hi.z}, Vec3{lo.x, hi.y, hi.z}};
    AddHexahedron(c);
}

void MeshBuilder::AddHexahedron(const std::array<Vec3, 8>& c) {
    Vec3 centre{};
    // The mean of the corners lies inside a convex solid, which is what AddQuad's direction test
    // relies on.
    for (const Vec3& p : c) centre = {centre.x + p.x / 8, centre.y + p.y / 8, centre.z + p.z / 8};
    AddQuad(c[0], c[1], c[2], c[3], centre);  // bottom
    AddQuad(c[4], c[5], c[6], c[7], centre);  // top
    for (int i = 0; i < 4; ++i) {
        int j = (i + 1) % 4;
        AddQuad(c[i], c[j], c[j + 4], c[i + 4], centre);
    }
}

std::string MeshBuilder::Encode() const {
    std::string out = "MSH1";
    PutU32(out, static_cast<uint32_t>(vertices_.size()));
    PutU32(out, static_cast<uint32_t>(indices_.size()));
    for (const Vec3& v : vertices_) {
        PutF32(out, v.x);
        PutF32(out, v.y);
        PutF32(out, v.z);
    }
    for (int i : indices_) PutU32(out, static_cast<uint32_t>(i));
    return out;
}

}  // namespace tools
