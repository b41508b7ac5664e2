-- Gift codes an operator made: a reward bundle, how many accounts may redeem it, until when.
CREATE TABLE gift_codes (
    code TEXT PRIMARY KEY,
    rewards TEXT NOT NULL,
    uses BIGINT NOT NULL,
    used BIGINT NOT NULL,
    expires_at BIGINT,
    created_at BIGINT NOT NULL
);

-- Each account redeems a code once.
CREATE TABLE gift_code_redemptions (
    code TEXT NOT NULL,
    user_id TEXT NOT NULL,
    created_at BIGINT NOT NULL,
    PRIMARY KEY (code, user_id)
);
