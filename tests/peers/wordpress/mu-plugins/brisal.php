<?php
// The site's half of docs/site-api.md, for one connector that is reached on loopback. It is made
// for tests: it keeps its secrets in the clear and limits no attempts.

namespace Brisal;

use RuntimeException;
use WP_REST_Request;
use WP_REST_Response;

const API = 'brisal-ai-connector/v1';
const CODE_ALPHABET = 'ABCDEFGHJKMNPQRSTUVWXYZ23456789';

function encode(string $bytes): string
{
    return sodium_bin2base64($bytes, SODIUM_BASE64_VARIANT_URLSAFE_NO_PADDING);
}

function decode(string $text): string
{
    return sodium_base642bin($text, SODIUM_BASE64_VARIANT_URLSAFE_NO_PADDING);
}

function load_link(): ?array
{
    return get_option('brisal_link', null);
}

function change_link(array $changes): void
{
    update_option('brisal_link', $changes + load_link());
}

function new_pairing_code(): string
{
    $draw = fn () => CODE_ALPHABET[random_int(0, strlen(CODE_ALPHABET) - 1)];
    $code = implode(array_map($draw, range(1, 8)));
    update_option('brisal_code', $code);
    return implode('-', str_split($code, 4));
}

function new_connector_token(): string
{
    return 'bac_ct_' . encode(random_bytes(32));
}

function refuse(int $status, string $code): WP_REST_Response
{
    return new WP_REST_Response(['error' => ['code' => $code]], $status);
}

function pair(WP_REST_Request $request): array|WP_REST_Response
{
    $code = get_option('brisal_code');
    if (!$code || !hash_equals($code, $request['code'])) {
        return refuse(403, 'pairing_code_invalid');
    }
    delete_option('brisal_code');
    $token = new_connector_token();
    update_option('brisal_link', [
        'connector_id' => $request['connector_id'],
        'e2e_public_key' => $request['e2e_public_key'],
        'connector_token' => $token,
        'gateway_token' => $request['gateway_token'],
        'e2e_key' => $request['e2e_key'],
        'pending' => null,
        'rotate' => false,
        'revoked' => false,
    ]);
    return [
        'site' => ['url' => home_url(), 'name' => get_bloginfo('name')],
        'connector_token' => $token,
        'heartbeat_url' => rest_url(API . '/heartbeat'),
        'rotate_url' => rest_url(API . '/rotate'),
        'unpair_url' => rest_url(API . '/unpair'),
        'e2e' => true,
        'provisioning' => ['mode' => 'none'],
    ];
}

function heartbeat(WP_REST_Request $request): array
{
    change_link(['report' => $request->get_json_params()]);
    $link = load_link();
    return [
        'server_time' => gmdate(DATE_RFC3339),
        'rotate' => $link['rotate'],
        'gateway_token_sha256' => hash('sha256', $link['gateway_token']),
    ];
}

function rotate(WP_REST_Request $request): array
{
    $token = new_connector_token();
    change_link(['pending' => [
        'connector_token' => $token,
        'gateway_token' => $request['gateway_token'],
        'e2e_key' => $request['e2e_key'],
    ]]);
    return ['connector_token' => $token];
}

function unpair(): object
{
    delete_option('brisal_link');
    return (object) [];
}

/** Lets only the paired connector through. Its first use of a pending token commits a rotation. */
function for_connector(callable $route): callable
{
    return function (WP_REST_Request $request) use ($route) {
        $link = load_link();
        if (!$link || $link['connector_id'] !== $request['connector_id']) {
            return refuse(404, 'connector_unknown');
        }
        $bears = fn (array $secrets) =>
            hash_equals("Bearer {$secrets['connector_token']}", $request->get_header('authorization') ?? '');
        if ($link['pending'] && $bears($link['pending'])) {
            change_link($link['pending'] + ['pending' => null, 'rotate' => false]);
        } elseif (!$bears($link)) {
            return refuse(401, 'unauthorized');
        }
        return $link['revoked'] ? refuse(401, 'connector_revoked') : $route($request);
    };
}

add_action('rest_api_init', function () {
    $routes = [
        'pair' => pair(...),
        'heartbeat' => for_connector(heartbeat(...)),
        'rotate' => for_connector(rotate(...)),
        'unpair' => for_connector(unpair(...)),
    ];
    foreach ($routes as $name => $callback) {
        register_rest_route(API, $name, [
            'methods' => 'POST',
            'callback' => $callback,
            'permission_callback' => '__return_true',
        ]);
    }
});

function associated(string|int ...$lines): string
{
    return implode("\n", ['brisal-e2e/v1', ...$lines]);
}

/** Gives the envelope, and the key that opens its replies. */
function seal(array $link, string $path, string $plaintext): array
{
    $key = decode(substr($link['e2e_key'], strlen('bac_ek_')));
    $device = decode($link['e2e_public_key']);
    $secret = random_bytes(32);
    $public = sodium_crypto_scalarmult_base($secret);
    [$request_key, $reply_key] = str_split(hash_hkdf(
        'sha256',
        sodium_crypto_scalarmult($secret, $device) . $key,
        64,
        "brisal-connector-e2e/v1\0{$link['connector_id']}",
        $public . $device
    ), 32);

    $kid = substr(hash('sha256', "brisal-e2e/v1/kid\n$key"), 0, 16);
    [$ts, $rid, $nonce] = [time(), encode(random_bytes(16)), random_bytes(24)];
    $bound_to = associated('req', 'POST', $path, $link['connector_id'], $ts, $rid, $kid);
    $sealed = sodium_crypto_aead_xchacha20poly1305_ietf_encrypt($plaintext, $bound_to, $nonce, $request_key);
    $envelope = ['v' => 1, 'kid' => $kid, 'epk' => encode($public), 'ts' => $ts, 'rid' => $rid];
    return [$envelope + ['n' => encode($nonce), 'ct' => encode($sealed)], $reply_key];
}

function open(string $line, string $bound_to, string $key): array
{
    ['n' => $nonce, 'ct' => $sealed] = json_decode($line, true);
    $text = sodium_crypto_aead_xchacha20poly1305_ietf_decrypt(decode($sealed), $bound_to, decode($nonce), $key);
    return $text === false ? throw new RuntimeException('a forged reply') : json_decode($text, true);
}

/** Gives the status of a sealed chat and, on success, the text of the answer. */
function chat(array $body): array
{
    $link = load_link();
    [$envelope, $key] = seal($link, '/api/chat', json_encode($body));
    $reply = wp_remote_post(untrailingslashit($link['report']['endpoint_url']) . '/api/chat', [
        'headers' => [
            'Authorization' => "Bearer {$link['gateway_token']}",
            'Content-Type' => 'application/vnd.brisal.e2e+json',
        ],
        'body' => json_encode($envelope),
        'timeout' => 60,
    ]);
    $status = wp_remote_retrieve_response_code($reply);
    if ($status !== 200) {
        return ['status' => $status];
    }
    $text = '';
    foreach (preg_split('/\n/', $reply['body'], flags: PREG_SPLIT_NO_EMPTY) as $seq => $line) {
        $bound_to = $body['stream']
            ? associated('stream', $envelope['rid'], $seq)
            : associated('resp', $envelope['rid'], $status);
        $text .= open($line, $bound_to, $key)['message']['content'] ?? '';
    }
    return ['status' => $status, 'text' => $text];
}
