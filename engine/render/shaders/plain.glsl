vec4 effect(vec4 base) { return base; }
