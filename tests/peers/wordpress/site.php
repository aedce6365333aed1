<?php
// Loads WordPress with the test's database and address, in place of a wp-config.php. As the web
// server's router it answers the request; from the command line it acts as the site's owner:
//
//   php site.php ACTION [ARGUMENT]

define('ABSPATH', getenv('WORDPRESS_FOLDER') . '/');
define('WP_HOME', getenv('WORDPRESS_ADDRESS') ?: "http://127.0.0.1:{$_SERVER['SERVER_PORT']}");
define('WP_SITEURL', WP_HOME);
define('WP_CONTENT_DIR', __DIR__);
define('DB_HOST', 'localhost:' . getenv('WORDPRESS_SOCKET'));
define('DB_NAME', 'wordpress');
define('DB_USER', 'root');
define('DB_PASSWORD', '');
define('DB_CHARSET', 'utf8mb4');
// Nothing may leave this computer: no update check, no ping, no mail.
define('WP_HTTP_BLOCK_EXTERNAL', true);
define('WP_ACCESSIBLE_HOSTS', '127.0.0.1');
define('DISABLE_WP_CRON', true);
$table_prefix = 'wp_';

// WordPress uses and unsets globals with the plainer names.
[, $owner_action, $owner_argument] = PHP_SAPI === 'cli' ? $argv + [2 => ''] : null;
if ($owner_action === 'install') {
    define('WP_INSTALLING', true);
    (new mysqli('localhost', DB_USER, socket: getenv('WORDPRESS_SOCKET')))
        ->query('CREATE DATABASE ' . DB_NAME);
}
require ABSPATH . 'wp-settings.php';

if ($owner_action === null) {
    define('WP_USE_THEMES', true);
    wp();
    require ABSPATH . WPINC . '/template-loader.php';
    return;
}

function install(string $title): array
{
    require ABSPATH . 'wp-admin/includes/upgrade.php';
    add_filter('pre_wp_mail', '__return_true');
    add_filter('pre_http_request', fn () => new WP_Error('offline'));
    return wp_install($title, 'owner', 'owner@example.test', false);
}

function set_permalinks(string $structure): void
{
    $GLOBALS['wp_rewrite']->set_permalink_structure($structure);
    delete_option('rewrite_rules');
}

echo json_encode(match ($owner_action) {
    'install' => install($owner_argument),
    'permalinks' => set_permalinks($owner_argument),
    'new-code' => Brisal\new_pairing_code(),
    'link' => Brisal\load_link(),
    'rotate' => Brisal\change_link(['rotate' => true]),
    'revoke' => Brisal\change_link(['revoked' => true]),
    'chat' => Brisal\chat(json_decode($owner_argument, true)),
});
