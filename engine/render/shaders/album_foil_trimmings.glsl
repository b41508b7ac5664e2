// The top sheet of a foil book: its ink lines turn into a foil trim that shifts in hue along the
// sheet, and light paper stays clear so the card below shows through.
vec4 effect(vec4 base) {
    if (base.a <= 0.0) return base;
    vec3 color = base.rgb / base.a;
    float ink = 1.0 - smoothstep(0.45, 0.9, luminance(color));
    vec3 foil = hue_to_rgb(dot(v_local, vec2(0.7, 1.1)) + 0.05) * 0.55 + 0.35;
    vec3 trim = mix(color, foil, 0.75);
    color = mix(color, trim, ink);
    float alpha = base.a * max(ink, 1.0 - smoothstep(0.9, 0.99, luminance(base.rgb / base.a)));
    return vec4(color * alpha, alpha);
}
