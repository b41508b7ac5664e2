// Keeps only the ink of a drawing: light paper turns transparent, strokes keep their colour.
vec4 effect(vec4 base) {
    if (base.a <= 0.0) return base;
    vec3 color = base.rgb / base.a;
    float ink = 1.0 - smoothstep(0.55, 0.94, luminance(color));
    float alpha = base.a * ink;
    return vec4(color * alpha, alpha);
}
