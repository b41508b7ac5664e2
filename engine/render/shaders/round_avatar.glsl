// A round mask: the largest circle (ellipse for a non-square view) inside the drawn quad.
vec4 effect(vec4 base) {
    vec2 p = v_local * 2.0 - 1.0;
    float d = length(p) - 1.0;
    float aa = max(fwidth(d), 1e-4);
    return base * clamp(0.5 - d / aa, 0.0, 1.0);
}
