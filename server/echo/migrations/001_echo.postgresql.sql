-- Echo names: every name has one row and one owner (a name changing hands changes its owner, so
-- no name is ever held twice); the name market's orders; the auctions with one bid row per
-- bidder; each player's echo history; and the notices for the other party of a trade.
CREATE TABLE echo_names (
    id TEXT PRIMARY KEY,
    owner_id TEXT NOT NULL REFERENCES users(id),
    name TEXT NOT NULL,
    status TEXT NOT NULL,
    starred BIGINT NOT NULL DEFAULT 0,
    worn BIGINT NOT NULL DEFAULT 0,
    created_at BIGINT NOT NULL
);
CREATE INDEX echo_names_owner ON echo_names(owner_id, created_at);

CREATE TABLE echo_orders (
    id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    kind TEXT NOT NULL,
    owner_id TEXT NOT NULL REFERENCES users(id),
    owner_name TEXT NOT NULL,
    name_id TEXT NOT NULL,
    name TEXT NOT NULL,
    characters TEXT NOT NULL,
    positions TEXT NOT NULL,
    price BIGINT NOT NULL,
    status TEXT NOT NULL,
    created_at BIGINT NOT NULL,
    closed_at BIGINT NOT NULL DEFAULT 0
);
CREATE INDEX echo_orders_open ON echo_orders(status, kind, created_at);
CREATE INDEX echo_orders_owner ON echo_orders(owner_id, created_at);

CREATE TABLE echo_auctions (
    id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    seller_id TEXT NOT NULL REFERENCES users(id),
    seller_name TEXT NOT NULL,
    name_id TEXT NOT NULL,
    name TEXT NOT NULL,
    start_price BIGINT NOT NULL,
    highest_bid BIGINT NOT NULL DEFAULT 0,
    leader_id TEXT NOT NULL DEFAULT '',
    bidders BIGINT NOT NULL DEFAULT 0,
    status TEXT NOT NULL,
    revision BIGINT NOT NULL,
    tax_bps BIGINT NOT NULL,
    buyer_id TEXT NOT NULL DEFAULT '',
    buyer_name TEXT NOT NULL DEFAULT '',
    tax BIGINT NOT NULL DEFAULT 0,
    created_at BIGINT NOT NULL,
    closed_at BIGINT NOT NULL DEFAULT 0
);
CREATE INDEX echo_auctions_open ON echo_auctions(status, id);
CREATE INDEX echo_auctions_seller ON echo_auctions(seller_id, status);
CREATE INDEX echo_auctions_leader ON echo_auctions(leader_id, status);

CREATE TABLE echo_auction_bids (
    auction_id BIGINT NOT NULL,
    bidder_id TEXT NOT NULL REFERENCES users(id),
    amount BIGINT NOT NULL,
    updated_at BIGINT NOT NULL,
    PRIMARY KEY (auction_id, bidder_id)
);
CREATE INDEX echo_auction_bids_bidder ON echo_auction_bids(bidder_id, updated_at);

CREATE TABLE echo_history (
    id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    user_id TEXT NOT NULL REFERENCES users(id),
    action TEXT NOT NULL,
    name TEXT NOT NULL,
    created_at BIGINT NOT NULL
);
CREATE INDEX echo_history_user ON echo_history(user_id, created_at, id);

CREATE TABLE vaq_echo_events (
    id TEXT PRIMARY KEY,
    user_id TEXT NOT NULL,
    kind TEXT NOT NULL,
    name TEXT NOT NULL,
    created_at BIGINT NOT NULL
);
CREATE INDEX vaq_echo_events_age ON vaq_echo_events(created_at);
