-- The card market: open listings (cards held in escrow), open buy orders (coins held in escrow)
-- and each player's own record of trades and withdrawals. A listing or buy order leaves its table
-- when nothing is left on it; the history keeps what happened.
CREATE TABLE market_listings (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    seller_id TEXT NOT NULL REFERENCES users(id),
    seller_name TEXT NOT NULL,
    card_id TEXT NOT NULL,
    card_name TEXT NOT NULL,
    quantity BIGINT NOT NULL,
    price BIGINT NOT NULL,
    created_at BIGINT NOT NULL
);
CREATE INDEX market_listings_newest ON market_listings(created_at, id);
CREATE INDEX market_listings_seller ON market_listings(seller_id);

CREATE TABLE market_bounties (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    buyer_id TEXT NOT NULL REFERENCES users(id),
    buyer_name TEXT NOT NULL,
    card_id TEXT NOT NULL,
    card_name TEXT NOT NULL,
    quantity BIGINT NOT NULL,
    price BIGINT NOT NULL,
    created_at BIGINT NOT NULL
);
CREATE INDEX market_bounties_newest ON market_bounties(created_at, id);
CREATE INDEX market_bounties_buyer ON market_bounties(buyer_id);

CREATE TABLE market_history (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    user_id TEXT NOT NULL REFERENCES users(id),
    kind TEXT NOT NULL,
    status TEXT NOT NULL,
    card_id TEXT NOT NULL,
    card_name TEXT NOT NULL,
    quantity BIGINT NOT NULL,
    price BIGINT NOT NULL,
    sold_by_me BIGINT NOT NULL,
    peer_name TEXT NOT NULL,
    tax BIGINT NOT NULL,
    seller_income BIGINT NOT NULL,
    closed_at BIGINT NOT NULL
);
CREATE INDEX market_history_user ON market_history(user_id, closed_at, id);
