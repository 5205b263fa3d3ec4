/*
 * Builds, multiplies, inverts and takes apart 4x4 transforms. The builders write elements into a
 * fresh matrix, by (row, col) or by flat column-major index. TRS starts from Rotate and LookAt
 * goes through TRS, while rotation and lossyScale read the basis columns back out. The inverse and
 * the determinant share one cofactor routine.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>

namespace engine {

// Summing into a separate r lets m = m * n work without reading half-written elements.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += a(row, k) * b(k, col);
            r(row, col) = s;
        }
    }
    return r;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) r(row, col) = (*this)(col, row);
    return r;
}

namespace {

// Cofactor inverse in doubles; returns the determinant.
double InvertInto(const float* a, double* inv) {
    // Fills inv with the adjugate: signed 3x3 minors, already transposed, in the same column-major
    // layout as a. Dividing by the determinant is left to the caller.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    return static_cast<double>(a[0]) * inv[0] + static_cast<double>(a[1]) * inv[4] +
           static_cast<double>(a[2]) * inv[8] + static_cast<double>(a[3]) * inv[12];
}

}  // namespace

float Matrix4x4::determinant() const {
    double inv[16];
    // Narrowing can turn a tiny determinant into 0: a uniform scale of 1e-16 gives 1e-48, below
    // float range, yet inverse() tests the double and still divides.
    return static_cast<float>(InvertInto(m, inv));
}

Matrix4x4 Matrix4x4::inverse() const {
    double inv[16];
    const double det = InvertInto(m, inv);
    Matrix4x4 r;
    // r is still all zeros here; going on would spread infinities or NaN through the elements.
    if (det == 0.0 || !std::isfinite(det)) return r;
    for (int i = 0; i < 16; ++i) r.m[i] = static_cast<float>(inv[i] / det);
    return r;
}

bool Matrix4x4::isIdentity() const { return *this == identity; }

Vector3 Matrix4x4::lossyScale() const {
    // Each basis column's length is one axis scale. Scale(1, -2, 3) has determinant -6 and reports
    // (-1, 2, 3), so the sign doesn't tell which axis was flipped.
    const float sx = Vector3{m[0], m[1], m[2]}.magnitude();
    const float sy = Vector3{m[4], m[5], m[6]}.magnitude();
    const float sz = Vector3{m[8], m[9], m[10]}.magnitude();
    // A mirrored basis reports the flip on x.
    return {determinant() < 0.0f ? -sx : sx, sy, sz};
}

Quaternion Matrix4x4::rotation() const {
    const Vector3 f{m[8], m[9], m[10]};
    const Vector3 u{m[4], m[5], m[6]};
    // LookRotation normalises its axes, so scale drops out, and it rebuilds x by cross product. A
    // zero z column gives identity.
    return Quaternion::LookRotation(f, u);
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    const Vector4 r = *this * Vector4{p.x, p.y, p.z, 1.0f};
    if (r.w == 0.0f) return {r.x, r.y, r.z};
    return {r.x / r.w, r.y / r.w, r.z / r.w};
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    // Needs a unit q. For 90 degrees about y, q.y and q.w are 0.7071, so yy and wy are 1 and
    // column 2 becomes (1, 0, 0): forward turns to +x.
    const float x = q.x * 2.0f, y = q.y * 2.0f, z = q.z * 2.0f;
    const float xx = q.x * x, yy = q.y * y, zz = q.z * z;
    const float xy = q.x * y, xz = q.x * z, yz = q.y * z;
    const float wx = q.w * x, wy = q.w * y, wz = q.w * z;
    Matrix4x4 r;
    r(0, 0) = 1.0f - (yy + zz); r(0, 1) = xy - wz;          r(0, 2) = xz + wy;          r(0, 3) = 0.0f;
    r(1, 0) = xy + wz;          r(1, 1) = 1.0f - (xx + zz); r(1, 2) = yz - wx;          r(1, 3) = 0.0f;
    r(2, 0) = xz - wy;          r(2, 1) = yz + wx;          r(2, 2) = 1.0f - (xx + yy); r(2, 3) = 0.0f;
    r(3, 0) = 0.0f;             r(3, 1) = 0.0f;             r(3, 2) = 0.0f;             r(3, 3) = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Translate(Vector3 v) {
    Matrix4x4 r = identity;
    r.m[12] = v.x;
    r.m[13] = v.y;
    r.m[14] = v.z;
    return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 v) {
    Matrix4x4 r = identity;
    r.m[0] = v.x;
    r.m[5] = v.y;
    r.m[10] = v.z;
    return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 pos, Quaternion q, Vector3 s) {
    Matrix4x4 r = Rotate(q);
    // Scaling the rotation's columns equals Rotate(q) * Scale(s) without a full multiply. The
    // fourth column must stay out of it, as it holds the translation.
    for (int row = 0; row < 3; ++row) {
        r(row, 0) *= s.x;
        r(row, 1) *= s.y;
        r(row, 2) *= s.z;
    }
    r.m[12] = pos.x;
    r.m[13] = pos.y;
    r.m[14] = pos.z;
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
    const float cot = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
    const float dz = zNear - zFar;
    Matrix4x4 r;
    r(0, 0) = cot / aspect;
    r(1, 1) = cot;
    // zNear and zFar must differ. With 1 and 3 this is -2 and the next entry -3, so z = -1 gives
    // -1 / 1 = -1 and z = -3 gives 3 / 3 = 1.
    r(2, 2) = (zFar + zNear) / dz;
    r(2, 3) = 2.0f * zNear * zFar / dz;
    // Copies -z into w for the perspective divide. r(3, 3) has to remain 0, which is why r doesn't
    // start as identity.
    r(3, 2) = -1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 r = identity;
    // Maps each range linearly onto [-1, 1], so paired bounds must differ. Left 0 and right 10
    // give 0.2 * x - 1.
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    r(2, 2) = -2.0f / (zFar - zNear);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 from, Vector3 to, Vector3 up) {
    // The result places an object; a view transform would need its inverse. When from equals to,
    // the rotation is identity.
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

}  // namespace engine
