-- One-to-one chat: the pair (smaller user id first) names the conversation; ids rise with time.
CREATE TABLE chat_messages (
    id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    user_low TEXT NOT NULL,
    user_high TEXT NOT NULL,
    sender TEXT NOT NULL,
    recipient TEXT NOT NULL,
    body TEXT NOT NULL,
    delivery_id TEXT,
    created_at BIGINT NOT NULL,
    read_at BIGINT
);
CREATE INDEX chat_messages_pair ON chat_messages(user_low, user_high, id);
CREATE INDEX chat_messages_unread ON chat_messages(recipient, read_at);
CREATE INDEX chat_messages_delivery ON chat_messages(delivery_id);
