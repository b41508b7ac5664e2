-- What one player sent another through the chat (cards, a recipe book), held until claimed.
-- items: cards {card id: quantity}; recipes [recipe id, …].
CREATE TABLE deliveries (
    id TEXT PRIMARY KEY,
    sender TEXT NOT NULL,
    recipient TEXT NOT NULL,
    kind TEXT NOT NULL,
    items TEXT NOT NULL,
    label TEXT NOT NULL,
    quantity BIGINT NOT NULL,
    created_at BIGINT NOT NULL,
    claimed_at BIGINT
);
CREATE INDEX deliveries_sender ON deliveries(sender, created_at);
CREATE INDEX deliveries_recipient ON deliveries(recipient, created_at);

-- The realtime rows of the chat: one per notice to `user_id` (a message, a delivery, a claim).
-- Kept a day, so another process can read a row back by its id.
CREATE TABLE vaq_chat_events (
    id TEXT PRIMARY KEY,
    user_id TEXT NOT NULL,
    kind TEXT NOT NULL,
    code TEXT NOT NULL,
    message_id BIGINT,
    delivery_id TEXT,
    created_at BIGINT NOT NULL
);
CREATE INDEX vaq_chat_events_age ON vaq_chat_events(created_at);
