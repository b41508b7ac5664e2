// A card pressed into a book cover: warmed towards paper, a little flatter, darker at the edges,
// with a soft sheen and edges smoothed for the slight tilt the book gives it.
vec4 effect(vec4 base) {
    if (base.a <= 0.0) return base;
    vec3 color = base.rgb / base.a;
    vec3 paper = vec3(0.96, 0.93, 0.86);
    color = mix(color, color * paper, 0.35);
    color = mix(vec3(luminance(color)), color, 0.85);
    vec2 c = v_local - 0.5;
    float vignette = 1.0 - 0.22 * smoothstep(0.25, 0.75, length(c * vec2(1.0, 0.8)) * 1.4);
    float sheen = 0.06 * exp(-pow(dot(c, vec2(0.8, 0.6)) * 3.0, 2.0));
    color = color * vignette + sheen;
    float alpha = base.a * quad_edge_coverage(1.2);
    return vec4(clamp(color, 0.0, 1.0) * alpha, alpha);
}
